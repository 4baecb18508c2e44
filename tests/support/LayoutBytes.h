#pragma once
// A settings file written field by field from the file's layout, without our
// writer: little-endian integers and counted CP932 texts, given as raw bytes.
#include <QByteArray>
#include <QtEndian>

namespace mirax::test {

struct LayoutBytes {
    QByteArray bytes;

    LayoutBytes& i16(qint16 v) {
        char le[2];
        qToLittleEndian(v, le);
        bytes.append(le, 2);
        return *this;
    }
    LayoutBytes& i32(qint32 v) {
        char le[4];
        qToLittleEndian(v, le);
        bytes.append(le, 4);
        return *this;
    }
    LayoutBytes& u32(quint32 v) { return i32(static_cast<qint32>(v)); }
    // `cp932` is already the text's bytes.
    LayoutBytes& text(const QByteArray& cp932) {
        i16(static_cast<qint16>(cp932.size()));
        bytes.append(cp932);
        return *this;
    }
};

// CP932 bytes of the texts used below, spelled out.
inline const QByteArray kFareFolder = QByteArray("/data/\x89\x5E\x92\xC0");      // /data/運賃
inline const QByteArray kBroadcastFolder = QByteArray("/data/\x95\xFA\x91\x97"); // /data/放送
inline const QByteArray kPlugin = QByteArray("/plg/\x8C\x94.4SP");               // /plg/券.4SP

// Every field with a value of its own that the controls can take (list
// indices in range, one option chosen per group), differing from the first-start values.
inline QByteArray referenceFile(qint16 entryCount = 7) {
    LayoutBytes f;
    f.text(kFareFolder).text(kBroadcastFolder);
    // Ticket numbers and panel pictures.
    f.i16(0).u32(0x00112233).u32(0x00445566).u32(0x00778899).i16(5).i16(1);
    f.i16(0).i16(-1); // Option3(0), Option3(1)
    f.i16(0).i16(-1); // OFF: built in, user
    f.i16(-1).i16(0); // ON1: built in, user
    f.i16(0).i16(-1); // ON2: built in, user
    f.text("/p/off.bmp").text("/p/on1.gif").text("/p/on2.jpg");
    // Digit colours and information digits.
    f.u32(0x00102030).u32(0x00405060).u32(0x00708090);
    f.i16(1).i16(3).i16(1);    // sequence: shown, window index 3, from zero
    f.i16(1).i16(7);           // ticket number
    f.i16(0).i16(11);          // route number
    f.i16(1).i16(120).i16(29); // data column: shown, column index 120, window index 29
    // Stop name.
    f.u32(0x00010203).u32(0x00040506).i16(3).i16(1).i16(2).u32(0x00070809).i16(1).i16(1);
    // Sounds.
    f.text("/s/route.wav").text("/s/reset.wav");
    f.i16(0).i16(-1).i16(-1).i16(0); // Option2(0), Option2(1), Option6(0), Option6(1)
    f.text("/s/step.mp3").i16(41);
    f.text("/s/v1.wav").text("/s/v2.wav").text("/s/v3.mid");
    f.i16(0).i16(-1).i16(0).i16(-1); // Option2(2), Option2(3), Option7(0), Option7(1)
    f.text("/s/tape.wav").text("/s/f1.wav").text("/s/f2.wav").text("/s/f3.wav");
    // Ticket preview.
    f.i16(1).text(kPlugin).i16(0).i16(0).i16(-1).text("2008/12/24");
    // Control panel: entry mode, speed, interval, late night, preview, left, top.
    f.i16(1).i32(1234).i32(2500).i16(1).i16(1).i32(4500).i32(3000);
    // Board.
    f.i32(1500).i32(750);
    for (int i = 0; i < 17; ++i)
        f.u32(0x000A0B00u + static_cast<quint32>(i));
    f.i16(entryCount);
    for (int i = 0; i < 30; ++i)
        f.i16(static_cast<qint16>(i % 3))
            .i16(static_cast<qint16>((i + 1) % 4))
            .i16(static_cast<qint16>((i + 2) % 4));
    return f.bytes;
}

} // namespace mirax::test
