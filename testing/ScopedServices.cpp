/*
 * Binds its fakes as the services and, when destroyed, rebinds the set that Bind returned. The
 * fakes are declared before m_previous, so they exist when bound.
 */
#include "testing/ScopedServices.h"

namespace testing_support {

ScopedServices::ScopedServices()
    : m_previous(plat::Services::Bind(plat::ServiceSet{&m_prompter, &m_fileChooser, &m_urlOpener,
                                                       &m_soundPlayer, &m_clipboard, &m_textMetrics})) {}

ScopedServices::~ScopedServices() {
    plat::Services::Bind(m_previous);
}

}  // namespace testing_support
