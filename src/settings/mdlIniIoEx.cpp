#include "settings/mdlIniIoEx.h"

#include <QDir>

#include "board/App.h"

// Placeholder until the settings file lands.
namespace mirax {

mdlIniIoEx::mdlIniIoEx(App& app) : m_app(app) {}
mdlIniIoEx::~mdlIniIoEx() = default;

QString mdlIniIoEx::settingsPath() const {
    return QDir(m_app.exeDir()).filePath(m_app.exeBaseName() + QStringLiteral(".in4"));
}

void mdlIniIoEx::LoadSettings() {}
void mdlIniIoEx::SaveSettings() {}

} // namespace mirax
