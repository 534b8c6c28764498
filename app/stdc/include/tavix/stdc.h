/** \file
 * The standard C layer: what an application that links Tavix::stdc gets
 * beyond the default bindings, and what it does not. Nothing here needs to
 * be included; the layer works through the C library's own headers.
 *
 * Files: open, read, write, lseek, close, dup, dup2, pread, pwrite, fsync,
 * fdatasync, fstat and fcntl (F_GETFL, F_DUPFD) on the host's file slots,
 * and through them fopen, fread, fwrite, fseek, ftell, fprintf and the rest
 * of stdio, with getline and getdelim; basename, dirname, fnmatch; stat, lstat
 * (the same: the table shows no symbolic links), access, mkdir, rmdir,
 * unlink, remove, rename (which replaces an existing file on every host),
 * chdir, getcwd, realpath, tmpfile (a file in the current directory,
 * removed when closed), and opendir, readdir, rewinddir and closedir from
 * <dirent.h>. Up to 64 files
 * are open at once (EMFILE beyond); names are at most 255 bytes and paths
 * 4095 (ENAMETOOLONG beyond). stdio gives files opened here 64 KiB
 * buffers. Error numbers are
 * the C library's, the same on every host where the hosts' own answers
 * allow: a directory opened to write is EISDIR on both.
 *
 * stat tells the length of a file of 4 GiB or more too (from its end; its
 * time is then 0). readdir passes over an entry the host cannot describe
 * (on Linux a pipe, socket or device, or a link to nothing), so that the
 * entries after it are still listed.
 *
 * What write returns as written is in the file at once, for any other
 * reader (the layer flushes the host's stream), so fflush and unbuffered
 * streams deliver as they do elsewhere. A read at the end of a file sees
 * what was written to it since, on every host. dup, dup2 and F_DUPFD make
 * descriptors that share one position; dup2 may put a file on descriptors
 * 0 to 2 (stdout then writes to it). A file the layer has open may be
 * removed or renamed on both hosts (the Windows host opens it sharing
 * deletion); it stays readable and writable through what is open.
 *
 * access tries what it is asked about, since the table keeps no
 * permissions: R_OK opens a file or lists a directory, W_OK opens a file
 * for writing or makes and removes an entry in a directory; X_OK holds for
 * directories that list and never for files (nothing is executed here).
 * utime(path, NULL) makes a file's modification time now (it writes a byte
 * of the file again in its place); other times, and directories, fail with
 * ENOSYS. realpath resolves "." and ".." by name.
 *
 * The working directory: the table has no slot that names it, so getcwd
 * and realpath of a relative path know it from the layer's own chdir. At
 * the start it is the environment's PWD after a Linux process start, when
 * PWD names the directory the run is in; elsewhere (the Windows host, an
 * outside loader) it is known once the program has changed to an absolute
 * path, and until then getcwd fails with ENOSYS. getcwd gives '/' between
 * names, also after a Windows path ("C:/work/sub").
 *
 * Console: descriptors 1 and 2 write to the host's console, as without the
 * layer. stdout is fully buffered (8 KiB), as glibc has it for all but a
 * terminal, and a full buffer goes to the console in one host write; it is
 * flushed before standard input is read, before anything goes to stderr
 * (unbuffered; both reach the same console, in order) and at exit. A
 * program that wants a line out at once calls fflush(stdout), or
 * setvbuf(stdout, NULL, _IOLBF, 0) for newlib's line buffering. The console
 * takes no zero byte: a write stops before one (EINVAL when it starts with
 * one). isatty says 0 for the console: whether it is a terminal is not
 * known.
 *
 * Standard input: descriptor 0 reads the Linux host's own standard input
 * (by the name /dev/stdin; also through a loader under it). Other hosts
 * offer none: the Windows host would take that name for a file, so reading
 * descriptor 0 there fails with EBADF. A pipe or a file (the system opened
 * it for reading only) is read a whole buffer at a time, through a 64 KiB
 * stdio buffer; anything else, a terminal above all, a line at a time,
 * since a whole buffer would wait for more lines than were typed. A program that
 * talks line by line over a pipe with one that waits for its answers gets
 * the pipe's lines only as buffers fill.
 *
 * Threads: <pthread.h> has threads (create, join, detach, self, equal,
 * exit; the attributes' detach state and stack size), mutexes (normal,
 * recursive, error-checking and default; lock, trylock, timedlock), their
 * conditions (wait, timedwait on CLOCK_REALTIME or, by
 * pthread_condattr_setclock, CLOCK_MONOTONIC), once and keys with
 * destructors; C11 <threads.h> has thrd_, mtx_, cnd_, tss_ and call_once
 * on them, and <time.h> timespec_get. Zero-filled mutexes and conditions
 * are ready (PTHREAD_MUTEX_INITIALIZER is 0). All their state sits behind
 * one host mutex and two host conditions, so the Windows host's 32 mutexes
 * and 32 conditions do not bound a program's. The hosts' own limits apply
 * to threads: 62 at once besides the main thread on Linux, 15 on Windows
 * (a detached thread gives its place back once it has ended and the layer
 * has joined it, at the next pthread_create), and a stack of
 * 16 KiB to 1 MiB on Windows (the layer gives 1 MiB when none is asked, on
 * both hosts). Application threads take turns on both hosts, so threads do
 * not run in parallel. A relock of a normal or default mutex by its owner
 * returns EDEADLK rather than hanging; an unlock by another thread EPERM. A
 * signal may wake every waiter of its condition (POSIX allows it). Timed
 * waits look again every millisecond, since the host's waits have no
 * timeout, so a signal reaches a timed waiter within about a millisecond. A
 * wait that the host ends (it is stopping, or on Windows no thread could
 * ever wake it) returns EDEADLK. pthread_cancel fails with ENOSYS;
 * thread_local and _Thread_local cannot be used (an application file has
 * no thread-local storage; keys can). stdio is shared safely by threads
 * that pthread_create or thrd_create started (its locks are the layer's);
 * threads the table's thread_create started directly use it one at a time.
 * errno is one for all threads.
 *
 * Arguments: after a Linux process start main(argc, argv) gets the
 * process's own vector (argv[0] the program's path). Elsewhere the host's
 * argument text is split by the Windows C runtime's rules (blanks and tabs
 * separate; double quotes group, and "" inside them is one quote; 2n
 * backslashes before a quote give n, 2n+1 give n and a literal quote;
 * other backslashes are literal) behind argv[0] "program", the name being
 * unknown there: that is the Windows host's command line, and what the
 * loaders that enter through tavix_elf_entry (tavix-load) quote by the same
 * rules, so that one invocation gives one argv on every host.
 *
 * Environment: getenv, setenv, unsetenv, putenv and environ work within the
 * program. It starts as the process's own environment after a Linux process
 * start; elsewhere it starts empty, since the table has none to give.
 *
 * Ending: returning from main or exit(status) ends the run with that status
 * after the atexit functions and static destructors have run, in reverse
 * order of registration. abort still ends it with 1.
 *
 * Time: clock() counts from the start of the run (CLOCKS_PER_SEC 1000),
 * time() and gettimeofday are the host's time of day, clock_gettime and
 * clock_getres know CLOCK_REALTIME (time_unix) and CLOCK_MONOTONIC
 * (time_ns), EINVAL for other clocks. sleep, usleep, nanosleep and
 * clock_nanosleep (also TIMER_ABSTIME) sleep on the table's sleep, in whole
 * milliseconds (shorter ones last one), and let other threads run; nothing
 * interrupts them. sched_yield gives the turn on. sysconf knows
 * _SC_PAGESIZE (4096), _SC_NPROCESSORS_CONF and _SC_NPROCESSORS_ONLN (1:
 * application threads take turns on both hosts), _SC_OPEN_MAX and
 * _SC_CLK_TCK; other names fail with EINVAL.
 *
 * Link and fail: pipe, symlink, chmod, fchmod, chown, fchown, truncate,
 * ftruncate and timer_create and its kin fail with ENOSYS (no slot does
 * what they ask); readlink fails with EINVAL (no path is a link); waitpid
 * with ECHILD; umask changes nothing and returns 022.
 *
 * Not there: processes (system(NULL) is 0, system, fork and exec fail),
 * signals (signal handlers run only through raise; nothing else delivers a
 * signal), hard links, permissions (mode arguments are ignored) and whether
 * the console is a terminal. */
#ifndef TAVIX_STDC_H
#define TAVIX_STDC_H

/** Defined as 1: tells a program that it is built with the standard C layer. */
#define TAVIX_STDC 1

#endif
