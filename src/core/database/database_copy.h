#pragma once

#include "database/model.h"

#include <memory>

namespace lexora {

// A copy of db that another thread can write while db goes on changing: its own tree, templates
// and lists, sharing only the texts (implicitly shared, copied when either side changes them),
// the strong key (immutable) and the folder of the included files' bytes.
std::unique_ptr<Database> CopyDatabase(const Database &db);

} // namespace lexora
