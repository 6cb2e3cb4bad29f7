#pragma once

// How much of a block a receiver that changes its rate measures, so that no stage holds more than a
// given number of samples: a receiver that needs a higher rate than its block allows measures a
// shorter stretch of it instead of growing it.

// The most first samples of a block at inputRateHz that become no more than maxOutputPoints at
// outputRateHz: floor(maxOutputPoints x inputRateHz / outputRateHz), one less when resampled, whose
// count rounds to the nearest. Below 1 when not even one sample fits.
[[nodiscard]] double SamplesWithinOutput(double inputRateHz, double outputRateHz, int maxOutputPoints,
                                         bool resampled);
