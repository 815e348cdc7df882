/*
 * Forwards the screens' page and navigation-button calls to the world's menu dialog, doing
 * nothing, or returning 0, while the dialog pointer is empty.
 */
#include "game/menus/MenuNavigation.h"

#include "game/menus/MenuDialog.h"
#include "game/menus/MenuDialogParts.h"
#include "game/saves/SaveFolder.h"

void CMenuNavigation::ShowMenuPage(uint32_t page)
{
    if (!m_dialog)
        return;
    // Only the main and play pages ask TakeNotice; when it answers true, the not-saved notice is
    // shown and given the requested page.
    if ((page == kPageMain || page == kPagePlay) && m_saveFolder.TakeNotice())
        m_dialog->ShowNotice(kPageNotSaved, page);
    else
        m_dialog->SetPage(page);
}

void CMenuNavigation::ShowNavButtons(bool previous, bool close, bool next)
{
    if (!m_dialog)
        return;
    // The buttons are hidden, then the chosen ones are shown, then their state is updated, in that
    // order.
    m_dialog->HideNavButtons();
    m_dialog->ShowNavButtons(previous, close, next);
    m_dialog->UpdateNavButtons();
}

void CMenuNavigation::RenderNavButtons()
{
    if (m_dialog)
        m_dialog->RenderNavButtons();
}

uint32_t CMenuNavigation::ClickedButton()
{
    return m_dialog ? m_dialog->GetClickedButton(0) : 0;
}
