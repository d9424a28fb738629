// juldate: DateToJulian and JulianToDate for the report formulas.
// Its "Julian number" is 100 x (engine day number + 1), as older reports expect.
#include "UserFunctionLibrary.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Print jobs being tracked, newest first.
struct JobRecord {
    uint32_t jobNumber;
    JobRecord* previous;
    JobRecord* next;
    int32_t jobData;
};

JobRecord* firstJob = nullptr;

JobRecord* findJob(uint32_t jobNumber) {
    for (JobRecord* r = firstJob; r; r = r->next)
        if (r->jobNumber == jobNumber)
            return r;
    return nullptr;
}

void startJobData(JobRecord*) {}  // nothing kept per job
void endJobData(JobRecord*) {}

// Parameter n (1-based), following the links n - 1 times; stops at a null link.
HvUfParam* param(HvUfParamBlock* block, int n) {
    HvUfParam* p = block->params;
    for (int i = 1; i < n && p && p->next; ++i)
        p = p->next;
    return p;
}

const char* const errorTexts[] = {"no error"};
constexpr unsigned errorCount = sizeof errorTexts / sizeof errorTexts[0];

}  // namespace

extern "C" {

HVUF_EXPORT HvUfError JulianToDate(HvUfParamBlock* block);
HVUF_EXPORT HvUfError DateToJulian(HvUfParamBlock* block);

HVUF_EXPORT HvUfError JulianToDate(HvUfParamBlock* block) {
    const HvUfParam* p = param(block, 1);
    const double x = p ? p->value.number : 0.0;
    // The product stays in extended precision so that truncation sees it
    // before any rounding back to double.
    const long double product = static_cast<long double>(x) * static_cast<long double>(0.01);
    // Out of range (or NaN) gives the processor's "integer indefinite",
    // whose low 32 bits are 0, instead of undefined behaviour.
    int64_t whole = INT64_MIN;
    if (product > -9223372036854775808.0L && product < 9223372036854775808.0L)
        whole = static_cast<int64_t>(product);
    const uint32_t k = static_cast<uint32_t>(static_cast<uint64_t>(whole));
    block->result.date = static_cast<int32_t>(k - 1u);
    return HVUF_NO_ERROR;
}

HVUF_EXPORT HvUfError DateToJulian(HvUfParamBlock* block) {
    const HvUfParam* p = param(block, 1);
    const uint32_t d = p ? static_cast<uint32_t>(p->value.date) : 0u;
    const uint32_t n = (d * 4u + 4u) * 25u;  // wraps like 32-bit arithmetic
    block->result.number = static_cast<double>(static_cast<int32_t>(n));
    return HVUF_NO_ERROR;
}

namespace {
const HvUfDefEntry defEntries[] = {
    {"Number DateToJulian (Date)", DateToJulian, nullptr},
    {"Date JulianToDate (Number)", JulianToDate, nullptr},
    {nullptr, nullptr, nullptr},
};
const HvUfTextEntry templateEntries[] = {{"DateToJulian (!) "}, {"JulianToDate (!)"}, {nullptr}};
const HvUfTextEntry exampleEntries[] = {
    {"\tDateToJulian (date) "}, {"\tJulianToDate (number) "}, {nullptr}};
const HvUfDefList defList = {HVUF_LIST_FORMAT, defEntries};
const HvUfTextList templateList = {HVUF_LIST_FORMAT, templateEntries};
const HvUfTextList exampleList = {HVUF_LIST_FORMAT, exampleEntries};
}  // namespace

HVUF_EXPORT HvUfError UFInitialize(void) {
    return HVUF_NO_ERROR;
}
HVUF_EXPORT HvUfError UFTerminate(void) {
    return HVUF_NO_ERROR;
}
HVUF_EXPORT uint16_t UFGetVersion(void) {
    return HVUF_VERSION;
}
HVUF_EXPORT const HvUfDefList* UFGetFunctionDefStrings(void) {
    return &defList;
}
HVUF_EXPORT const HvUfTextList* UFGetFunctionTemplates(void) {
    return &templateList;
}
HVUF_EXPORT const HvUfTextList* UFGetFunctionExamples(void) {
    return &exampleList;
}

// Only number 0 exists; any other number gets an empty text rather than a
// read outside the table.
HVUF_EXPORT const char* UFErrorRecovery(HvUfParamBlock* block, HvUfError) {
    const unsigned n = block ? block->result.userError : 0u;
    return n < errorCount ? errorTexts[n] : "";
}

HVUF_EXPORT void UFStartJob(uint32_t jobNumber) {
    if (findJob(jobNumber))
        return;
    auto* r = static_cast<JobRecord*>(std::malloc(sizeof(JobRecord)));
    if (!r)
        return;
    *r = {jobNumber, nullptr, firstJob, 0};
    if (firstJob)
        firstJob->previous = r;
    firstJob = r;
    startJobData(r);
}

HVUF_EXPORT void UFEndJob(uint32_t jobNumber) {
    JobRecord* r = findJob(jobNumber);
    if (!r)
        return;
    endJobData(r);
    if (r->previous)
        r->previous->next = r->next;
    else
        firstJob = r->next;
    if (r->next)
        r->next->previous = r->previous;
    std::free(r);
}

// Not used by the engine: lets tests see how many jobs are tracked.
HVUF_EXPORT uint32_t UFJobCount(void) {
    uint32_t n = 0;
    for (const JobRecord* r = firstJob; r; r = r->next)
        ++n;
    return n;
}

}  // extern "C"
