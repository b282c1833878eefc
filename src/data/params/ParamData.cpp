#include "data/params/ParamData.h"

// The holders are header-only templates; this unit keeps the library non-empty and checks
// that each holder reports the kind its table names.
static_assert(PDInt::kKind == EPDType::Int && PDEnum::kKind == EPDType::Enum);
static_assert(PDObject::kKind == EPDType::Object && PDString::kKind == EPDType::String);
