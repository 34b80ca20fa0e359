#pragma once
// Hooks installed by one owner and cleared by it alone.
//
// A window installs calls into shared hook slots (vx::viewHooks(), the frame's
// dialog hooks) while it is open. By the time an old window goes, a newer one
// may have installed its own calls in the same slots; clearing them blindly
// would cut the newer window off. Each call installed through a HookOwner
// carries the owner's token, and release() empties only the slots that still
// hold a call with that token.
//
// Tokens come from a counter, not from the owner's address: a new window may
// well be allocated where the old one was.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace vx {

class HookOwner {
public:
    HookOwner() : token_(nextToken()) {}
    ~HookOwner() { release(); }
    HookOwner(const HookOwner&) = delete;
    HookOwner& operator=(const HookOwner&) = delete;

    // Puts `call` into `slot`, marked as this owner's. The slot must outlive
    // the owner or be released first (the shared hook sets live for the
    // program's whole run).
    template <typename R, typename... Args, typename F>
    void install(std::function<R(Args...)>& slot, F&& call)
    {
        slot = Owned<R(Args...)>{token_, std::function<R(Args...)>(std::forward<F>(call))};
        auto* s = &slot;
        releasers_.push_back([s, token = token_] {
            if (ownedBy(*s, token))
                *s = nullptr;
        });
    }

    // True while the slot holds a call this owner installed.
    template <typename Sig>
    bool holds(const std::function<Sig>& slot) const
    {
        return ownedBy(slot, token_);
    }

    // Empties every slot that still holds one of this owner's calls; slots
    // taken over by another owner since are left as they are.
    void release()
    {
        for (auto& r : releasers_)
            r();
        releasers_.clear();
    }

private:
    template <typename Sig>
    struct Owned;
    template <typename R, typename... Args>
    struct Owned<R(Args...)> {
        std::uint64_t token;
        std::function<R(Args...)> call;
        R operator()(Args... args) const { return call(std::forward<Args>(args)...); }
    };

    template <typename Sig>
    static bool ownedBy(const std::function<Sig>& slot, std::uint64_t token)
    {
        const auto* owned = slot.template target<Owned<Sig>>();
        return owned && owned->token == token;
    }

    static std::uint64_t nextToken()
    {
        static std::uint64_t counter = 0;
        return ++counter;
    }

    std::uint64_t token_;
    std::vector<std::function<void()>> releasers_;
};

} // namespace vx
