/*
 * Binds the member services into Services, keeping the set it replaced, which the destructor binds
 * back.
 */
#include "platform/gui/QtServices.h"

namespace plat {

QtServices::QtServices()
    : m_previous(Services::Bind(ServiceSet{&m_prompter, &m_fileChooser, &m_urlOpener, &m_soundPlayer,
                                           &m_clipboard, &m_textMetrics})) {}

QtServices::~QtServices() {
    Services::Bind(m_previous);
}

}  // namespace plat
