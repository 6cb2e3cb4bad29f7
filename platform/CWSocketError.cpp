/*
 * Carries errno values in std::system_error's generic category, so the stored code compares
 * directly with errno constants.
 */
#include "platform/CWSocketError.h"

#include <cerrno>

CWSocketError::CWSocketError(Step step, int errorNumber, const std::string& what)
    : std::system_error(errorNumber, std::generic_category(), what), step_(step) {}

bool CWSocketError::IsAddressInUse() const { return GetErrorNumber() == EADDRINUSE; }
