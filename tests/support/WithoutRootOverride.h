#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Lets file permissions bind this thread even when the tests run as root:
// while it lives, the capabilities that override them (CAP_DAC_OVERRIDE,
// CAP_DAC_READ_SEARCH) are dropped from the effective set; they stay
// permitted and come back when it ends. Without those capabilities (not
// root) it changes nothing.
class WithoutRootOverride
{
public:
    WithoutRootOverride()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0) {
            return;
        }
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
        m_changed = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutRootOverride()
    {
        if (m_changed) {
            ::syscall(SYS_capset, &m_header, m_saved);
        }
    }
    WithoutRootOverride(const WithoutRootOverride&) = delete;
    WithoutRootOverride& operator=(const WithoutRootOverride&) = delete;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_changed = false;
};
