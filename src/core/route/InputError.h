#pragma once
// What was wrong with an input file: the file, the 1-based line (0 when the
// fault is not on one line) and a message for the user.
#include <QString>
#include <exception>

namespace mirax::route {

struct InputError {
    QString file;
    int line = 0;
    QString message;

    // "stops.txt:12: message", or "stops.txt: message" without a line.
    QString text() const {
        QString where = file;
        if (line > 0) where += QStringLiteral(":%1").arg(line);
        return where.isEmpty() ? message : where + QStringLiteral(": ") + message;
    }
};

// Thrown inside the readers and caught at the public entries, which return the error.
class InputFailure : public std::exception {
  public:
    explicit InputFailure(InputError e) : error(std::move(e)) {}
    const char* what() const noexcept override { return "bad input"; }
    InputError error;
};

} // namespace mirax::route
