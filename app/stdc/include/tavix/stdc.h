/** \file
 * The standard C layer: what an application that links Tavix::stdc gets
 * beyond the default bindings, and what it does not. Nothing here needs to
 * be included; the layer works through the C library's own headers.
 *
 * Files: open, read, write, lseek, close, fstat and fcntl(F_GETFL) on the
 * host's file slots, and through them fopen, fread, fwrite, fseek, ftell,
 * fprintf and the rest of stdio; stat, mkdir, rmdir, unlink, remove,
 * rename (which replaces an existing file on every host), chdir, tmpfile
 * (a file in the current directory, removed when closed), and opendir,
 * readdir, rewinddir and closedir from <dirent.h>. Up to 64 files are open
 * at once (EMFILE beyond); names are at most 255 bytes and paths 4095
 * (ENAMETOOLONG beyond). stdio gives files opened here 64 KiB buffers.
 * Error numbers are the C library's, the same on every host where the
 * hosts' own answers allow.
 *
 * Console: descriptors 1 and 2 write to the host's console, as without the
 * layer. stdout is fully buffered (8128 bytes), as glibc has it for all but
 * a terminal, because each write to the console costs the host a write of
 * its own; it is flushed before standard input is read, before anything goes
 * to stderr (unbuffered; both reach the same console, in order) and at exit.
 * A program that wants a line out at once calls fflush(stdout), or
 * setvbuf(stdout, NULL, _IOLBF, 0) for newlib's line buffering. isatty says
 * 0 for the console: whether it is a terminal is not known.
 *
 * Standard input: descriptor 0 reads the host's own standard input where
 * the host can open it by the name /dev/stdin (the Linux host can), a line
 * at a time; elsewhere reading it fails with EBADF.
 *
 * Ending: main(argc, argv) is called with the host's command line split at
 * every blank (argv[0] is "program"); returning from it or exit(status)
 * ends the run with that status after the atexit functions and static
 * destructors have run, in reverse order of registration. abort still ends
 * it with 1.
 *
 * Time: clock() counts from the start of the run (CLOCKS_PER_SEC 1000),
 * time() is the host's time of day.
 *
 * Not there: the environment (getenv always returns null: the contract has
 * none), processes (system(NULL) is 0, system, fork and exec fail), signals
 * (signal handlers run only through raise; nothing else delivers a signal),
 * hard links, permissions (mode arguments are ignored) and whether the
 * console is a terminal. The C library keeps one error number and one set of
 * streams for all threads: use it from one thread at a time. */
#ifndef TAVIX_STDC_H
#define TAVIX_STDC_H

/** Defined as 1: tells a program that it is built with the standard C layer. */
#define TAVIX_STDC 1

#endif
