#pragma once
#include <QString>

namespace mirax {
// The running system's name, from os-release (PRETTY_NAME), e.g. "Debian GNU/Linux 12 (bookworm)".
// `osReleaseText` lets tests pass a file's content; empty reads the system's.
QString osName(const QString& osReleaseText = {});
} // namespace mirax
