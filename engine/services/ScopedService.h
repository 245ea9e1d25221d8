#pragma once
// Installs a service for the lifetime of this object and then puts back whatever was installed
// before (so overrides nest):
//   FakeHaptics fake;
//   ScopedService<IHaptics> use(fake);
#include "engine/services/Services.h"

namespace engine {

template <class Interface>
class ScopedService {
  public:
    explicit ScopedService(Interface& replacement) : _previous(Services::Installed<Interface>()) {
        Services::Install(&replacement);
    }
    ~ScopedService() { Services::Install(_previous); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

  private:
    Interface* _previous;
};

}  // namespace engine
