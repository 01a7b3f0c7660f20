#pragma once

#include "database/model.h"

#include <chrono>
#include <memory>

namespace lexora {

// A copy of db that another thread can write while db goes on changing: its own tree, templates
// and lists, sharing only the texts (implicitly shared, copied when either side changes them),
// the strong key (immutable) and the folder of the included files' bytes.
std::unique_ptr<Database> CopyDatabase(const Database &db);

// The same copy taken a piece at a time, so that the thread that owns db is never held up for
// long: each step copies nodes for about its budget. db must not change between the steps;
// whoever changes it throws the unfinished copy away.
class StepwiseDatabaseCopy {
public:
    explicit StepwiseDatabaseCopy(const Database &db);
    ~StepwiseDatabaseCopy();
    StepwiseDatabaseCopy(const StepwiseDatabaseCopy &) = delete;
    StepwiseDatabaseCopy &operator=(const StepwiseDatabaseCopy &) = delete;

    // True once the whole tree is copied.
    bool step(std::chrono::microseconds budget);
    // The copy, once step has returned true; once.
    std::unique_ptr<Database> take();

private:
    struct Steps;
    std::unique_ptr<Steps> m_steps;
};

} // namespace lexora
