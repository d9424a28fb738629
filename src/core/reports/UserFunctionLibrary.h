/* The C interface between the report engine and a user-function library.
 *
 * A user-function library adds functions to the selection-formula language.
 * It is a shared library written in plain C or C++ that exports the entry
 * points below by their undecorated C names. The engine finds it by the
 * naming rule of docs/reports.md, asks it for its definitions and calls its
 * functions while it evaluates a formula.
 *
 * Dates are the engine's day numbers: day 0 is 30 December 1899, day 1 is
 * 31 December 1899, day -1 is 29 December 1899.
 *
 * This header is self-contained (no Qt, nothing of the program) so that a
 * library can be built from it alone.
 */
#ifndef HV_USER_FUNCTION_LIBRARY_H
#define HV_USER_FUNCTION_LIBRARY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define HVUF_EXPORT __declspec(dllexport)
#else
#define HVUF_EXPORT __attribute__((visibility("default")))
#endif

/* Error code of an entry point; 0 means success. */
typedef int32_t HvUfError;
#define HVUF_NO_ERROR 0
/* A function's own failure: the number is in result.userError and
 * UFErrorRecovery gives its text. */
#define HVUF_USER_ERROR 1

/* Format number carried by every list header. */
#define HVUF_LIST_FORMAT 6

/* The value types a definition string may name: "Number", "Date",
 * "String", "Boolean". */
typedef enum HvUfType {
    HvUfNumber = 0, /* 64-bit IEEE double */
    HvUfDate = 1,   /* 32-bit signed day number */
    HvUfString = 2, /* NUL-terminated UTF-8 text */
    HvUfBoolean = 3 /* 0 or 1 */
} HvUfType;

#define HVUF_STRING_SIZE 256

typedef union HvUfValue {
    double number;
    int32_t date;
    const char* string; /* parameters only; owned by the engine for the call */
    int8_t boolean;
} HvUfValue;

/* One parameter: the list runs from the first parameter through next. */
typedef struct HvUfParam {
    struct HvUfParam* next;
    int32_t type; /* HvUfType */
    HvUfValue value;
} HvUfParam;

/* The result field. A function that fails with HVUF_USER_ERROR puts its
 * 16-bit user-error number at the start of the field. */
typedef union HvUfResult {
    uint16_t userError;
    double number;
    int32_t date;
    int8_t boolean;
    char string[HVUF_STRING_SIZE]; /* NUL-terminated UTF-8 */
} HvUfResult;

/* The parameter block of one call. */
typedef struct HvUfParamBlock {
    uint32_t jobNumber; /* the report run the call belongs to */
    HvUfParam* params;  /* first parameter, or null */
    HvUfResult result;
} HvUfParamBlock;

typedef HvUfError (*HvUfFunction)(HvUfParamBlock* block);

/* Definition: "<ResultType> <Name> (<Type>, <Type>...)", e.g.
 * "Number DateToJulian (Date)". reserved is always null. */
typedef struct HvUfDefEntry {
    const char* definition;
    HvUfFunction function;
    const void* reserved;
} HvUfDefEntry;

/* Template ("!" stands where the argument goes) or example text. */
typedef struct HvUfTextEntry {
    const char* text;
} HvUfTextEntry;

/* A list: header, then entries ending with an entry whose fields are all
 * null. The three lists hold the functions in the same order. */
typedef struct HvUfDefList {
    uint16_t format; /* HVUF_LIST_FORMAT */
    const HvUfDefEntry* entries;
} HvUfDefList;

typedef struct HvUfTextList {
    uint16_t format; /* HVUF_LIST_FORMAT */
    const HvUfTextEntry* entries;
} HvUfTextList;

/* Entry points every library exports. */
typedef HvUfError (*HvUfInitializeFn)(void);
typedef HvUfError (*HvUfTerminateFn)(void);
typedef uint16_t (*HvUfGetVersionFn)(void);
typedef const HvUfDefList* (*HvUfGetDefStringsFn)(void);
typedef const HvUfTextList* (*HvUfGetTextListFn)(void); /* templates, examples */
typedef const char* (*HvUfErrorRecoveryFn)(HvUfParamBlock* block, HvUfError code);
typedef void (*HvUfJobFn)(uint32_t jobNumber); /* UFStartJob, UFEndJob */

#define HVUF_VERSION 0x0100

#ifdef __cplusplus
}
#endif

#endif
