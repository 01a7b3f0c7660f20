/*
 * Keeps stay-on-top windows from covering modal windows by watching every show and hide in the
 * application. When a modal window appears, every other visible top-level window that stays on top
 * loses the flag and is recorded in m_lowered. When the list of modals runs empty, through hiding
 * or destruction, restore() gives the flag back to the lowered windows still alive. The destructor
 * restores as well.
 */
#include "support/topmost_windows.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace lexora {

namespace {

bool isModalWindow(const QWidget *widget)
{
    return widget->isWindow() && widget->windowModality() != Qt::NonModal;
}

// The flags as the window system has them: changing the widget's own flags would make a new
// native window and hide it.
bool staysOnTop(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle && handle->flags().testFlag(Qt::WindowStaysOnTopHint);
}

void setStaysOnTop(QWidget *window, bool onTop)
{
    if (QWindow *handle = window->windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, onTop);
}

} // namespace

TopmostWindows::TopmostWindows(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

TopmostWindows::~TopmostWindows()
{
    restore();
}

bool TopmostWindows::eventFilter(QObject *watched, QEvent *event)
{
    // Returns false on every path, so events are only observed and never filtered out.
    if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !widget->isWindow())
        return false;
    if (event->type() == QEvent::Show) {
        if (isModalWindow(widget))
            modalShown(widget);
        else if (!m_modals.isEmpty())
            lower(widget); // opened while a question is up, it waits below it too
    } else if (isModalWindow(widget)) {
        modalHidden(widget);
    }
    return false;
}

void TopmostWindows::modalShown(QWidget *modal)
{
    // A modal shown again is not added twice, and UniqueConnection keeps its destroyed connection
    // single.
    if (!m_modals.contains(modal)) {
        m_modals.append(modal);
        connect(modal, &QObject::destroyed, this, &TopmostWindows::forgetDestroyedModals,
                Qt::UniqueConnection);
    }
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != modal && window->isVisible())
            lower(window);
    }
}

void TopmostWindows::modalHidden(QWidget *modal)
{
    m_modals.removeAll(modal);
    // Also drops modals destroyed without being hidden, then restores when none remains.
    forgetDestroyedModals();
}

void TopmostWindows::forgetDestroyedModals()
{
    // Pointers to destroyed modals read null here, so they are removed by value.
    m_modals.removeAll(nullptr);
    if (m_modals.isEmpty())
        restore();
}

void TopmostWindows::lower(QWidget *window)
{
    // Modal windows keep their flag. A window already lowered no longer stays on top, so it is
    // never recorded twice.
    if (isModalWindow(window) || !staysOnTop(window))
        return;
    setStaysOnTop(window, false);
    m_lowered.append(window);
}

void TopmostWindows::restore()
{
    for (const QPointer<QWidget> &window : std::as_const(m_lowered)) {
        // Windows destroyed meanwhile are skipped through their null QPointer.
        if (window)
            setStaysOnTop(window, true);
    }
    m_lowered.clear();
}

} // namespace lexora
