#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace lexora {

// The program's stay-on-top windows ("Suchen", the tray, the item windows, the progress window)
// would cover every question and dialog the program shows while they are open, and the
// program would look frozen behind them. While any modal window is up they are ordinary
// windows; when the last one has gone they stay on top again. Watches the whole application.
class TopmostWindows : public QObject {
    Q_OBJECT

public:
    explicit TopmostWindows(QObject *parent = nullptr);
    ~TopmostWindows() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void modalShown(QWidget *modal);
    // A modal window hidden or destroyed: the last one gone puts the windows on top again.
    void modalHidden(QWidget *modal);
    void forgetDestroyedModals();
    // A stay-on-top window becomes an ordinary one until restore().
    void lower(QWidget *window);
    void restore();

    QList<QPointer<QWidget>> m_modals;
    QList<QPointer<QWidget>> m_lowered;
};

} // namespace lexora
