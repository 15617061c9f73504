// The image's exception tables. The run time's start-up hands them to the
// unwinder before anything runs; a program that maps the runner to call its
// exports never runs that start-up, and the first exception raised inside an
// export would then end the calling program instead of being caught. Each
// export calls EnsureUnwindTablesRegistered before anything can raise.
#pragma once

// Registers the image's ".eh_frame" with the unwinder when it does not know
// it yet; once per process, safe across threads; never fails (an image
// without the section is left as it is).
void EnsureUnwindTablesRegistered() noexcept;
