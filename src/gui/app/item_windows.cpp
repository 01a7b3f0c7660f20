/*
 * Keeps the program's item windows, at most one per node, each a window of its own opened for the
 * node selected in the main window, and lets the user hide the main window while at least one of
 * them is open. One F3 action, owned by this object, is added to the main window and to every item
 * window, so the same shortcut toggles the main window from any of them. Closing an item window
 * takes it out of the list; when none is left, the main window is shown again and its hide button
 * is disabled. When the program loses focus while the main window is hidden, the item windows are
 * raised.
 */
#include "app/item_windows.h"

#include "browser/browser_view.h"
#include "codefield/code_tool_bar.h"
#include "itemwindow/item_window.h"
#include "mainwindow/main_window.h"
#include "text/code_insertions.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace lexora {

ItemWindows::ItemWindows(Document &document, MainWindow &mainWindow, CodeFieldSettings &look,
                         CodeMenus &menus, std::function<const QToolBar &()> editorToolBar,
                         QObject *parent)
    : QObject(parent),
      m_document(document),
      m_mainWindow(mainWindow),
      m_look(look),
      m_menus(menus),
      m_editorToolBar(std::move(editorToolBar))
{
    // Parented to this object, so the one action lives as long as the list of windows and is
    // shared by every window that adds it.
    m_hideMainForm = new QAction(this);
    m_hideMainForm->setObjectName(QStringLiteral("Action_HideMainForm"));
    m_hideMainForm->setShortcut(QKeySequence(Qt::Key_F3));
    // Works in every window of the program, as long as a window that carries it is visible: the
    // main window or an item window.
    m_hideMainForm->setShortcutContext(Qt::ApplicationShortcut);
    // An action's shortcut only fires while a widget that carries it is visible, so it is added
    // here and again to each new item window.
    m_mainWindow.addAction(m_hideMainForm);
    connect(m_hideMainForm, &QAction::triggered, this, &ItemWindows::ToolButton_HideMainWindowClick);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                // Any state other than active (inactive, hidden, suspended) counts as losing the
                // focus.
                if (state != Qt::ApplicationActive)
                    ApplicationEventsDeactivate();
            });
}

ItemWindows::~ItemWindows()
{
    // The windows have no parent; they go before the document whose nodes they show.
    for (ItemWindow *window : std::exchange(m_windows, {})) {
        // Cuts this window's connections to this object, so no signal it sends while being deleted
        // reaches windowClosing or itemLinkClicked.
        window->disconnect(this);
        delete window;
    }
}

QToolBar *ItemWindows::copyEditorToolBar(QWidget *container)
{
    // Fetched through the function on every call instead of being held, so each new window copies
    // the editor's tool bar as it is at that moment.
    const QToolBar &editorBar = m_editorToolBar();
    QToolBar *bar = CopyEditorToolBar(m_menus, editorBar, container);
    // The tag button starts from "<b>" in every new window; wrapping is as in the editor.
    CodeMenus::SetDropDownButton(bar->findChild<QToolButton *>(QStringLiteral("ToolButton_Tag")),
                                 m_menus.PopupMenu_Tags()->actions().at(InitialTagRow));
    const auto wrap = [](const QToolBar &b) {
        return b.findChild<QToolButton *>(QStringLiteral("ToolButton_WantWrap"));
    };
    // The wrap state is copied once, when the window is made; later toggles in the editor do not
    // reach windows that are already open.
    wrap(*bar)->setChecked(wrap(editorBar)->isChecked());
    return bar;
}

ItemWindow *ItemWindows::ToolButton_NewWindowClick()
{
    Node *node = m_mainWindow.selectedNode();
    // Nothing selected, or a selected node that is not an item: no window is made and nullptr is
    // returned.
    if (!node || !node->isItem())
        return nullptr;
    // An open window for the same node is reused, which keeps to at most one window per node.
    ItemWindow *window = FindItemWindow(node);
    if (!window) {
        window = new ItemWindow(m_document, m_look,
                                [this](QWidget *container) { return copyEditorToolBar(container); },
                                node);
        window->addAction(m_hideMainForm);
        connect(window, &ItemWindow::closing, this, &ItemWindows::windowClosing);
        connect(window->WebBrowser, &BrowserView::itemLinkClicked, this, &ItemWindows::itemLinkClicked);
        m_windows.append(window);
        // Enabled as soon as there is an item window for the main window to give way to.
        m_mainWindow.command("ToolButton_HideMainWindow")->setEnabled(true);
    }
    // Done for new and reused windows alike, so a window hidden behind others comes to the front
    // with the focus.
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

ItemWindow *ItemWindows::FindItemWindow(const Node *node) const
{
    for (ItemWindow *window : m_windows)
        if (window->node() == node)
            return window;
    return nullptr;
}

bool ItemWindows::OtherItemWindowExists(const ItemWindow *window) const
{
    // With window nullptr, every entry differs from it, so this is true exactly when the list is
    // not empty; with list {A}, the call with A gives false and the call with nullptr gives true.
    return std::any_of(m_windows.begin(), m_windows.end(),
                       [window](const ItemWindow *w) { return w != window; });
}

void ItemWindows::windowClosing(ItemWindow *window)
{
    // Removed first, so the check below sees only the windows that stay open.
    m_windows.removeOne(window);
    if (OtherItemWindowExists(nullptr))
        return;
    // Shown before the last item window is gone, so that the program always has a window.
    m_mainWindow.show();
    m_mainWindow.command("ToolButton_HideMainWindow")->setEnabled(false);
}

void ItemWindows::ToolButton_HideMainWindowClick()
{
    // A hidden main window is always brought back. A visible one is hidden only while an item
    // window exists; with none, the key does nothing, so the main window is never hidden without
    // another window on screen.
    if (m_mainWindow.isHidden()) {
        m_mainWindow.show();
        m_mainWindow.raise();
        m_mainWindow.activateWindow();
    } else if (OtherItemWindowExists(nullptr)) {
        m_mainWindow.hide();
    }
}

void ItemWindows::ApplicationEventsDeactivate()
{
    // With the main window visible, the windows are left where they are.
    if (!m_mainWindow.isHidden())
        return;
    for (ItemWindow *window : m_windows)
        window->raise();
}

} // namespace lexora
