/*
 * Looks up the run's ads provider among the runtime's services.
 */
#include "engine/ads/AdsMediation.h"

#include "engine/core/Runtime.h"

namespace wt {

AdsMediation* adsMediation(const Runtime& runtime) { return runtime.service<AdsMediation>(); }

}  // namespace wt
