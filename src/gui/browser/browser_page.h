#pragma once

#include "database/model.h"

#include <QWebEnginePage>

#include <functional>

namespace lexora {

// The page behind a BrowserView: links to the web leave the display for the user's browser,
// links to another item go to whoever shows items, and the clipboard calls of the injected
// script reach the system clipboard.
class BrowserPage : public QWebEnginePage {
    Q_OBJECT

public:
    using LinkHandler = std::function<void(const QUrl &)>;

    BrowserPage(QWebEngineProfile *profile, QObject *parent);

    void setExternalLinkHandler(LinkHandler handler) { m_linkHandler = std::move(handler); }
    // Told the item name of a clicked link to another item (see itemLinkAddress).
    void setItemLinkHandler(std::function<void(const Text &)> handler) { m_itemLinkHandler = std::move(handler); }

    // True for addresses that belong in the user's web browser or mail program.
    static bool isExternalLink(const QUrl &url);
    // Hands a followed link that leaves the page to its handler: true for links to the web and
    // to items (which never load in the display), false for any other.
    bool handOverLink(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;

private:
    LinkHandler m_linkHandler;
    std::function<void(const Text &)> m_itemLinkHandler;
};

// The script given to every document of a BrowserView.
QString pageSupportScript();

} // namespace lexora
