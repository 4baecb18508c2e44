#pragma once
// The board's operating interface on the real control panel: each action is the press of
// the panel's own button.
#include "core/BoardOperations.h"

namespace mirax {

class frmCtl;

class PanelOperations : public BoardOperations {
    Q_OBJECT
  public:
    explicit PanelOperations(frmCtl& panel, QObject* parent = nullptr);

    bool setRoute(int route, int section) override;
    bool dataNext() override;
    bool dataBack() override;
    bool announceNext() override;
    bool announceBack() override;
    bool stopSpeaking() override;
    bool toggleLateNight() override;
    bool setBacklight(int level) override;
    bool showRecord(int record) override;
    BoardState state() const override;

  private:
    frmCtl& m_panel;
};

} // namespace mirax
