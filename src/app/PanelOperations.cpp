/*
 * Carries out each board operation by passing it to the frmCtl given at construction and handing
 * back that panel's own answer, so no board state is kept here that could drift from the panel's.
 * The panel is not owned and must outlive this object.
 */
#include "app/PanelOperations.h"

#include "ui/board/frmCtl.h"

namespace mirax {

PanelOperations::PanelOperations(frmCtl& panel, QObject* parent) : BoardOperations(parent), m_panel(panel) {
    // Passes the panel's change notice on as stateChanged, so listeners need to know only
    // BoardOperations.
    connect(&m_panel, &frmCtl::boardChanged, this, &BoardOperations::stateChanged);
}

bool PanelOperations::setRoute(int route, int section) {
    return m_panel.enterRoute(route, section);
}
bool PanelOperations::dataNext() {
    return m_panel.press(frmCtl::Press::DataNext);
}
bool PanelOperations::dataBack() {
    return m_panel.press(frmCtl::Press::DataBack);
}
bool PanelOperations::announceNext() {
    return m_panel.press(frmCtl::Press::AnnounceNext);
}
bool PanelOperations::announceBack() {
    return m_panel.press(frmCtl::Press::AnnounceBack);
}
bool PanelOperations::stopSpeaking() {
    return m_panel.press(frmCtl::Press::AnnounceStop);
}
bool PanelOperations::toggleLateNight() {
    return m_panel.press(frmCtl::Press::LateNight);
}
bool PanelOperations::setBacklight(int level) {
    return m_panel.pressBacklight(level);
}
bool PanelOperations::showRecord(int record) {
    return m_panel.showRecord(record);
}
BoardState PanelOperations::state() const {
    return m_panel.boardState();
}

} // namespace mirax
