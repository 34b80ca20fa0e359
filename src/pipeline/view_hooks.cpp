#include "pipeline/view_hooks.h"

#include <utility>

namespace vx {

ViewHooks& viewHooks()
{
    static ViewHooks hooks;
    return hooks;
}

void resetViewHooks()
{
    viewHooks() = ViewHooks{};
}

namespace {
// A view may close (and clear its hook) while its hook runs, so each call
// works on a copy.
template <typename Hook, typename... Args>
void callHook(const Hook& hook, Args&&... args)
{
    if (hook) {
        Hook call = hook;
        call(std::forward<Args>(args)...);
    }
}
} // namespace

void callSpectrumResized()
{
    callHook(viewHooks().spectrumResized);
}

void callDrawRef()
{
    callHook(viewHooks().drawRef);
}

void callDrawS()
{
    callHook(viewHooks().drawS);
}

void callWindowName(const std::string& name)
{
    callHook(viewHooks().windowName, name);
}

} // namespace vx
