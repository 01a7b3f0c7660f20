#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <chrono>

namespace lexora {

class Document;

// Watches the document's file for saves by other programs (a sync tool, a second Lexora) and
// then lets the document offer to reload it. Such programs write in several steps and often
// replace the file by renaming another over it: the watcher waits until the folder has been
// quiet for `settle`, and watches the folder as well as the file, so that it follows a replaced
// file.
class FileChangeWatcher : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds DefaultSettle{500};

    explicit FileChangeWatcher(Document &document,
                               std::chrono::milliseconds settle = DefaultSettle,
                               QObject *parent = nullptr);

private:
    // Watches the document's current file and its folder, and nothing else.
    void follow();
    void settled();

    Document &m_document;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};

} // namespace lexora
