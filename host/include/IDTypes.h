#pragma once
// Identifier types of the object model. Each identifier space is its own type, so a class
// identifier cannot be passed where an interface identifier is expected even when both hold
// the same number (a plug-in's prefix numbers classes, interfaces and implementations alike).

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>

template <typename Space> class IDType
{
public:
    constexpr IDType() = default;
    constexpr explicit IDType(std::uint32_t value) : m_value(value) {}

    constexpr std::uint32_t Get() const { return m_value; }
    constexpr bool IsValid() const { return m_value != 0; }

    friend constexpr bool operator==(IDType, IDType) = default;
    friend constexpr auto operator<=>(IDType, IDType) = default;

private:
    std::uint32_t m_value = 0;
};

struct ClassIDSpace;
struct InterfaceIDSpace;
struct ImplementationIDSpace;
struct PluginIDSpace;
struct WidgetIDSpace;
struct ActionIDSpace;
struct ScriptIDSpace;
struct ServiceIDSpace;

using ClassID = IDType<ClassIDSpace>;
using PMIID = IDType<InterfaceIDSpace>;
using ImplementationID = IDType<ImplementationIDSpace>;
using PluginID = IDType<PluginIDSpace>;
using WidgetID = IDType<WidgetIDSpace>;
using ActionID = IDType<ActionIDSpace>;
using ScriptID = IDType<ScriptIDSpace>;
using ServiceID = IDType<ServiceIDSpace>;

// The number 0 is no identifier in every space.
inline constexpr ClassID kInvalidClass{};
inline constexpr PMIID kInvalidInterfaceID{};
inline constexpr ImplementationID kInvalidImpl{};
inline constexpr PluginID kInvalidPlugin{};
inline constexpr WidgetID kInvalidWidgetID{};
inline constexpr ActionID kInvalidActionID{};
inline constexpr ScriptID kInvalidScriptID{};
inline constexpr ServiceID kInvalidService{};

template <typename Space> struct std::hash<IDType<Space>>
{
    std::size_t operator()(IDType<Space> id) const noexcept
    {
        return std::hash<std::uint32_t>{}(id.Get());
    }
};
