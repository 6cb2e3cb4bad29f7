/* The C interface of a user-math or crest-factor plug-in library.
 *
 * The plug-in allocates its own object behind the opaque handle; the host never sizes or lays it out.
 * Every call is made on the host's one plug-in thread, one at a time. Results are ints, nonzero for
 * success; a plug-in written in C++ must not let an exception leave any of these functions. */
#ifndef USRCALC_H
#define USRCALC_H

#ifdef __cplusplus
extern "C" {
#endif

/* The interface revision; a library that answers another one is not loaded. */
#define USRCALC_ABI_VERSION 1

/* One complex sample: I then Q, single precision. */
typedef struct UsrCalcComplex {
  float i;
  float q;
} UsrCalcComplex;

typedef struct UsrCalc UsrCalc;

/* USRCALC_ABI_VERSION of the header the plug-in was built with. */
int UsrCalcAbiVersion(void);
/* A new object, or null when none can be made. */
UsrCalc* UsrCalcCreate(void);
/* Frees the object; no other call follows. */
void UsrCalcDestroy(UsrCalc* calc);
/* Once per run, before the first block. */
int UsrCalcInitialize(UsrCalc* calc);
/* The block for the next iterate; the samples stay valid until the next UsrCalcSetInputData or
 * UsrCalcCleanup, so a plug-in may hand them back as its output unchanged. */
int UsrCalcSetInputData(UsrCalc* calc, const UsrCalcComplex* samples, int count, double sampleRateHz,
                        double centerFreqHz);
/* Processes the block last set. */
int UsrCalcIterate(UsrCalc* calc);
/* The last result; the samples stay the plug-in's and valid until its next call. */
int UsrCalcGetOutputData(UsrCalc* calc, const UsrCalcComplex** samples, int* count,
                         double* sampleRateHz, double* centerFreqHz);
/* Releases what the plug-in holds before it is destroyed and unloaded. */
int UsrCalcCleanup(UsrCalc* calc);

#ifdef __cplusplus
}
#endif

#endif /* USRCALC_H */
