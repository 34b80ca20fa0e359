#include "model/common_settings.h"

namespace vx {

namespace {
CommonSettings& instance()
{
    static CommonSettings record;
    return record;
}
} // namespace

CommonSettings& common()
{
    return instance();
}

void resetCommon()
{
    instance() = CommonSettings{};
}

} // namespace vx
