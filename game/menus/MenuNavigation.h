#pragma once
#include <cstdint>
#include <memory>

#include "game/states/ScreenContext.h"

class CMenuDialog;
class CSaveFolder;

// The menu dialog's pages and navigation buttons as the screens and the world show them; each
// does nothing (0) while the world holds no dialog. It reaches the dialog through the world's own
// pointer, so a released one is never used.
class CMenuNavigation : public CScreenNavigation {
public:
    CMenuNavigation(const std::unique_ptr<CMenuDialog>& dialog, CSaveFolder& saveFolder)
        : m_dialog(dialog), m_saveFolder(saveFolder)
    {
    }

    // The main and play pages come after the notice of a save that failed, once.
    void ShowMenuPage(uint32_t page) override;
    void ShowNavButtons(bool previous, bool close, bool next) override;
    void RenderNavButtons() override;
    uint32_t ClickedButton() override;

private:
    const std::unique_ptr<CMenuDialog>& m_dialog;
    CSaveFolder& m_saveFolder;
};
