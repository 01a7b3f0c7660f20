#pragma once

#include <QString>

#include <chrono>

namespace lexora {

// Keeps the Lexora programs (the desktop program and lexora-cli, in any number) from replacing
// the same file at once: an advisory lock on the file's folder, held from the check of what is on
// disk through the rename that replaces it, so that the check still holds when the file is
// replaced. Programs that take no such lock are not held up; the check before saving sees what
// they wrote.
class SaveLock {
public:
    static constexpr std::chrono::milliseconds DefaultWait{3000};

    // Waits up to `wait` while another program holds the lock; throws Error naming the file when
    // it is still held then. A folder that cannot be opened is not locked (the save fails there
    // and says why).
    explicit SaveLock(const QString &fileName, std::chrono::milliseconds wait = DefaultWait);
    ~SaveLock();
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;

private:
    int m_folder = -1;
};

} // namespace lexora
