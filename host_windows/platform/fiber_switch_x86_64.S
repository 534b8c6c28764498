/* Stack switch of the Linux fibers (System V x86_64).
 *
 * qorven_fiber_switch(void** save_sp, void* load_sp, uint32_t restore_float)
 * pushes what the System V convention keeps across a call (RBX, RBP,
 * R12-R15) and the floating-point control state (MXCSR, x87 control word),
 * stores the stack pointer through save_sp, continues on load_sp and pops
 * the same frame from there. The control state is loaded only when
 * restore_float is nonzero, so a fiber without float switching runs with
 * whatever state the previous fiber left. Everything else is caller-saved
 * and already spilled by the compiler.
 *
 * Frame, from the saved stack pointer upwards (64 bytes):
 *   +0 MXCSR   +4 x87 control word   +8 R15  +16 R14  +24 R13  +32 R12
 *   +40 RBX   +48 RBP   +56 resume address
 *
 * The resume address is popped and jumped to instead of returned to: the
 * return predictor expects the caller of this call, which on another stack
 * is always wrong, and a mispredicted ret costs more than the switch. */
        .intel_syntax noprefix
        .text

        .globl qorven_fiber_switch
        .hidden qorven_fiber_switch
        .type qorven_fiber_switch, @function
qorven_fiber_switch:
        .cfi_startproc
        push rbp
        .cfi_adjust_cfa_offset 8
        .cfi_rel_offset rbp, 0
        push rbx
        .cfi_adjust_cfa_offset 8
        .cfi_rel_offset rbx, 0
        push r12
        .cfi_adjust_cfa_offset 8
        .cfi_rel_offset r12, 0
        push r13
        .cfi_adjust_cfa_offset 8
        .cfi_rel_offset r13, 0
        push r14
        .cfi_adjust_cfa_offset 8
        .cfi_rel_offset r14, 0
        push r15
        .cfi_adjust_cfa_offset 8
        .cfi_rel_offset r15, 0
        sub rsp, 8
        .cfi_adjust_cfa_offset 8
        stmxcsr [rsp]
        fnstcw [rsp+4]

        /* The frame on the new stack has the same layout, so the unwind
         * description above stays true after the swap. */
        mov [rdi], rsp
        mov rsp, rsi

        test edx, edx
        jz 1f
        ldmxcsr [rsp]
        fldcw [rsp+4]
1:
        add rsp, 8
        .cfi_adjust_cfa_offset -8
        pop r15
        .cfi_adjust_cfa_offset -8
        pop r14
        .cfi_adjust_cfa_offset -8
        pop r13
        .cfi_adjust_cfa_offset -8
        pop r12
        .cfi_adjust_cfa_offset -8
        pop rbx
        .cfi_adjust_cfa_offset -8
        pop rbp
        .cfi_adjust_cfa_offset -8
        pop rcx
        .cfi_adjust_cfa_offset -8
        jmp rcx
        .cfi_endproc
        .size qorven_fiber_switch, .-qorven_fiber_switch

/* First resume address of a new fiber: the initial frame put the fiber's
 * record in R12 and left the stack pointer 16-byte aligned here, as a call
 * expects. qorven_fiber_run never returns. */
        .globl qorven_fiber_bootstrap
        .hidden qorven_fiber_bootstrap
        .type qorven_fiber_bootstrap, @function
qorven_fiber_bootstrap:
        .cfi_startproc
        .cfi_undefined rip
        mov rdi, r12
        call qorven_fiber_run
        ud2
        .cfi_endproc
        .size qorven_fiber_bootstrap, .-qorven_fiber_bootstrap

        .section .note.GNU-stack,"",@progbits
