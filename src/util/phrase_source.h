#pragma once

#include "util/bytes.h"

#include <functional>

namespace qrl {

// Numbered texts of the current language, looked up by number. The language engine provides them;
// decoders and the configuration model take a lookup instead of the engine itself, so they stay below
// it and are tested with a few texts of their own. Numbers out of range give an empty text.
using PhraseLookup = std::function<WideString(int number)>;

} // namespace qrl
