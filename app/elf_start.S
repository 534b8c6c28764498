/* The process entry: hands the initial stack to linux_main and ends the
 * process with its result; and the Linux ending of a process, which only a
 * Linux process start hands out (linux_main), since the same file also runs
 * on Windows, where there is no such system call. */
    .text
    .globl _start
    .type _start, @function
_start:
    /* The outermost frame: debuggers and stack walks end here. */
    .cfi_startproc
    .cfi_undefined rip
    xorl %ebp, %ebp
    movq %rsp, %rdi
    andq $-16, %rsp
    call linux_main
    movl %eax, %edi
    call linux_exit_process
    .cfi_endproc
    .size _start, . - _start

    .globl linux_exit_process
    .hidden linux_exit_process
    .type linux_exit_process, @function
linux_exit_process:
    movl $231, %eax /* exit_group, with the status in %edi */
    syscall
    hlt
    .size linux_exit_process, . - linux_exit_process

    .section .note.GNU-stack, "", @progbits
