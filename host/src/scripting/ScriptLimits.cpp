#include "scripting/ScriptLimits.h"

#include <cstdlib>
#include <cstring>

namespace kx {

namespace {

// Each block starts with its size, padded so that the engine's part stays aligned for any type.
constexpr std::size_t kHeader = alignof(std::max_align_t);
static_assert(kHeader >= sizeof(std::size_t));

std::size_t& BlockSize(void* block)
{
    return *static_cast<std::size_t*>(block);
}

void* UserPart(void* block)
{
    return static_cast<unsigned char*>(block) + kHeader;
}

void* BlockOf(void* user)
{
    return static_cast<unsigned char*>(user) - kHeader;
}

// Once a run must stop, the engine still needs small blocks to unwind (error objects,
// tracebacks): failing those would send it into a garbage collection after each, at every
// level of a deep stack. Large blocks fail, which ends long native calls (a join, a replace).
constexpr std::size_t kStoppingBlockMax = 16 * 1024;
constexpr std::size_t kStoppingReserve = 16 * 1024 * 1024;

// Whether a block of `size` bytes, `more` of them new, may be had; records an overrun.
bool MayGrow(ScriptLimits& limits, std::size_t size, std::size_t more)
{
    if (!limits.enforced)
        return true;
    const std::size_t held = limits.bytesInUse + limits.callBytes;
    if (limits.MustStop())
        return size <= kStoppingBlockMax && held + more <= limits.memoryLimit + kStoppingReserve;
    if (held + more > limits.memoryLimit)
    {
        limits.outOfMemory = true;
        return false;
    }
    return true;
}

void* Allocate(void* udata, duk_size_t size)
{
    auto& limits = *static_cast<ScriptLimits*>(udata);
    if (size == 0 || size > SIZE_MAX - kHeader || !MayGrow(limits, size, size))
        return nullptr;
    void* block = std::malloc(kHeader + size);
    if (block == nullptr)
        return nullptr;
    BlockSize(block) = size;
    limits.bytesInUse += size;
    return UserPart(block);
}

void Free(void* udata, void* user)
{
    if (user == nullptr)
        return;
    auto& limits = *static_cast<ScriptLimits*>(udata);
    void* block = BlockOf(user);
    limits.bytesInUse -= BlockSize(block);
    std::free(block);
}

void* Reallocate(void* udata, void* user, duk_size_t size)
{
    if (user == nullptr)
        return Allocate(udata, size);
    if (size == 0) {
        Free(udata, user);
        return nullptr;
    }
    auto& limits = *static_cast<ScriptLimits*>(udata);
    void* block = BlockOf(user);
    const std::size_t old = BlockSize(block);
    if (size > SIZE_MAX - kHeader || (size > old && !MayGrow(limits, size, size - old)))
        return nullptr;
    void* moved = std::realloc(block, kHeader + size);
    if (moved == nullptr)
        return nullptr;
    BlockSize(moved) = size;
    limits.bytesInUse = limits.bytesInUse - old + size;
    return UserPart(moved);
}

} // namespace

bool ScriptLimits::MustStop()
{
    if (!enforced)
        return false;
    // The first reason stays the reason: a script stopped for memory is not also reported as
    // timed out because its unwinding outlasted the deadline.
    if (!timedOut && !outOfMemory && deadlinePassed.load(std::memory_order_relaxed))
        timedOut = true;
    return timedOut || outOfMemory;
}

bool ScriptLimits::MayHold(std::size_t bytes)
{
    if (!enforced)
        return true;
    if (MustStop())
        return false;
    if (bytesInUse + callBytes > memoryLimit || bytes > memoryLimit - bytesInUse - callBytes)
    {
        outOfMemory = true;
        return false;
    }
    return true;
}

bool ScriptLimits::MustStopAfterNativeCall()
{
    if (!MustStop())
        return false;
    if (exemptNativeCalls > 0) {
        --exemptNativeCalls;
        return false;
    }
    return true;
}

duk_context* CreateLimitedHeap(ScriptLimits& limits, duk_fatal_function fatal)
{
    return duk_create_heap(Allocate, Reallocate, Free, &limits, fatal);
}

} // namespace kx

extern "C" int KxScriptTimeIsUp(void* heap_udata)
{
    return heap_udata != nullptr && static_cast<kx::ScriptLimits*>(heap_udata)->MustStop() ? 1 : 0;
}

extern "C" int KxScriptNativeCallMustStop(void* heap_udata)
{
    return heap_udata != nullptr && static_cast<kx::ScriptLimits*>(heap_udata)->MustStopAfterNativeCall() ? 1 : 0;
}
