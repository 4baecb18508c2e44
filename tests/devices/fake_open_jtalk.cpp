// Stands in for open_jtalk (and for flite, given -f and -o) in tests: logs its arguments
// and input, then writes a short tone, or fails, hangs or stays silent when the input asks.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

// Writes the low byte first, as WAV needs, whatever the machine's own order: 48000 is 0xBB80, so
// four bytes come out as 80 BB 00 00.
void put(std::ofstream& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void writeWav(const std::string& path, bool silent) {
    const int rate = 48000, frames = rate / 5 + rate / 2; // 200 ms of tone, then 500 ms of quiet
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 33600 frames make 67200 data bytes, so 67236
    // is written.
    put(out, 36 + frames * 2, 4);
    out.write("WAVEfmt ", 8);
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, 1, 2);
    put(out, rate, 4);
    put(out, rate * 2, 4);
    put(out, 2, 2);
    put(out, 16, 2);
    out.write("data", 4);
    put(out, frames * 2, 4);
    for (int i = 0; i < frames; ++i) {
        // The tone covers frames 4800 to 14399, from 100 ms to 300 ms. Elsewhere the samples step
        // through -2 to 2 rather than being zero.
        const bool loud = !silent && i >= 4800 && i < 4800 + rate / 5;
        const int v = loud ? static_cast<int>(9000 * std::sin(i * 0.05)) : (i % 5) - 2;
        put(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)), 2);
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string wav;
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string textFile;
    // Stopping one short means a flag in last place has no value and is ignored; a repeated flag
    // takes its last value.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "-ow" || args[i] == "-o") wav = args[i + 1];
        if (args[i] == "-f") textFile = args[i + 1];
    }
    std::string input;
    if (textFile.empty()) {
        input.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream text(textFile, std::ios::binary);
        input.assign(std::istreambuf_iterator<char>(text), std::istreambuf_iterator<char>());
        input += '\n';
    }
    // Logged before the markers act, so slow and failing runs leave a record too. Appending keeps
    // the runs in order.
    if (const char* logPath = std::getenv("FAKE_JTALK_LOG")) {
        std::ofstream log(logPath, std::ios::app);
        for (const std::string& a : args)
            log << a << ' ';
        log << "| " << input;
    }
    // The markers combine: input with SLOW and FAIL waits first, then returns 1 without writing a
    // file.
    if (input.find("SLOW") != std::string::npos) std::this_thread::sleep_for(std::chrono::seconds(20));
    if (input.find("FAIL") != std::string::npos) return 1;
    if (wav.empty()) return 2;
    writeWav(wav, input.find("SILENT") != std::string::npos);
    return 0;
}
