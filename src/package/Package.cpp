#include "package/Package.h"

namespace vandrel {}  // namespace vandrel
