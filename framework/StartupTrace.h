// A trace of the road from process start to a drawn document, for finding where
// start-up time goes. Off unless the environment variable SONVELT_STARTUP_TRACE
// names a file; then each step appends one row to it: milliseconds since the
// process was created, milliseconds since the previous row, and the step.
#pragma once

// Appends a row for Step when tracing is on; costs one test otherwise.
void TraceStartup(const char* Step);

// True when tracing is on.
bool StartupTraceOn();
