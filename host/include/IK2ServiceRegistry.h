#pragma once
// The service registry (interface 0x120 of the session) and the service providers it lists.
//
// A service provider is a class carrying IK2ServiceProvider; the registry lists every installed
// class whose provider names the service. A plug-in's start-up service is a provider of
// kStartupShutdownService that also carries IStartupShutdownService.

#include "IPMUnknown.h"

#include <cstdint>

class IK2ServiceProvider : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IK2SERVICEPROVIDER;
    virtual ServiceID GetServiceID() const = 0;
};

class IStartupShutdownService : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_ISTARTUPSHUTDOWN;
    // Called once after every plug-in is loaded.
    virtual void Startup() = 0;
    // Called once at shut-down, before any plug-in is unloaded.
    virtual void Shutdown() = 0;
};

class IK2ServiceRegistry : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IK2SERVICEREGISTRY;

    virtual std::int32_t GetServiceProviderCount(ServiceID service) const = 0;
    // A new provider object for the n-th provider (from 0, in class-identifier order), with a
    // reference for the caller; nullptr when n is out of range.
    virtual IK2ServiceProvider* QueryNthServiceProvider(ServiceID service,
                                                        std::int32_t n) const = 0;
    // The first provider of the service; nullptr when there is none.
    virtual IK2ServiceProvider* QueryDefaultServiceProvider(ServiceID service) const = 0;
};
