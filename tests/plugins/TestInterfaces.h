#pragma once
// Identifiers and interfaces of the two plug-ins that only tests load: TestCallee offers a
// calculator class, an item-data add-in on every page item, a utility and a start-up service;
// TestCaller reaches the calculator through CreateObject.

#include "IPMUnknown.h"

#include <cstdint>
#include <string>

inline constexpr std::uint32_t kTestCalleePrefix = 0xF1000;
inline constexpr std::uint32_t kTestCallerPrefix = 0xF1100;

inline constexpr PluginID kTestCalleePluginID{kTestCalleePrefix};
inline constexpr PluginID kTestCallerPluginID{kTestCallerPrefix};

// TestCallee
inline constexpr ClassID kTestCalculatorBoss{kTestCalleePrefix + 1};
inline constexpr ClassID kTestBrokenBoss{kTestCalleePrefix + 2};
inline constexpr ClassID kTestStartupBoss{kTestCalleePrefix + 3};
inline constexpr PMIID IID_ITESTCALCULATOR{kTestCalleePrefix + 1};
inline constexpr PMIID IID_ITESTITEMDATA{kTestCalleePrefix + 2};
inline constexpr PMIID IID_ITESTUTILS{kTestCalleePrefix + 3};
inline constexpr ImplementationID kTestCalculatorImpl{kTestCalleePrefix + 1};
inline constexpr ImplementationID kTestItemDataImpl{kTestCalleePrefix + 2};
inline constexpr ImplementationID kTestUtilsImpl{kTestCalleePrefix + 3};
inline constexpr ImplementationID kTestThrowingImpl{kTestCalleePrefix + 4};
inline constexpr ImplementationID kTestStartupProviderImpl{kTestCalleePrefix + 5};
inline constexpr ImplementationID kTestStartupServiceImpl{kTestCalleePrefix + 6};

// TestCaller
inline constexpr ClassID kTestClientBoss{kTestCallerPrefix + 1};
inline constexpr PMIID IID_ITESTCLIENT{kTestCallerPrefix + 1};
inline constexpr ImplementationID kTestClientImpl{kTestCallerPrefix + 1};

class ITestCalculator : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_ITESTCALCULATOR;
    virtual std::int32_t Add(std::int32_t a, std::int32_t b) const = 0;
};

// Data that TestCallee adds to every page item.
class ITestItemData : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_ITESTITEMDATA;
    virtual void Set(const std::string& text) = 0;
    virtual const std::string& Get() const = 0;
};

// TestCallee's utility on the utilities object.
class ITestUtils : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_ITESTUTILS;
    // How often TestCallee's start-up and shut-down service ran since the plug-in was loaded.
    virtual std::int32_t StartupCount() const = 0;
    virtual std::int32_t ShutdownCount() const = 0;
};

class ITestClient : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_ITESTCLIENT;
    // The sum as decimal text, computed by TestCallee's calculator; empty when TestCallee is
    // not installed.
    virtual std::string SumText(std::int32_t a, std::int32_t b) const = 0;
};
