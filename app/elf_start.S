/* The process entry: hands the initial stack to linux_main and ends the
 * process with its result. */
    .text
    .globl _start
    .type _start, @function
_start:
    xorl %ebp, %ebp
    movq %rsp, %rdi
    andq $-16, %rsp
    call linux_main
    movl %eax, %edi
    movl $231, %eax /* exit_group */
    syscall
    hlt
    .size _start, . - _start

    .section .note.GNU-stack, "", @progbits
