#include "app/App.h"

namespace wt {

int runApp(const std::vector<std::string>&, std::ostream&, std::ostream&) { return 0; }

}  // namespace wt
