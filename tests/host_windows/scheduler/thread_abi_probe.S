/* uint32_t thread_abi_probe(int32_t (*yield)(void), uint64_t seed,
 *                           uint32_t mxcsr, uint32_t x87_control)
 *
 * Called in the System V convention. Loads values derived from `seed` into
 * every register the Microsoft x64 convention preserves (RBX, RBP, RDI, RSI,
 * R12-R15, both halves of XMM6-XMM15), sets MXCSR and the x87 control word,
 * calls `yield` in the Microsoft convention and returns a mask of what came
 * back changed: bits 0-7 RBX RBP RDI RSI R12-R15, bits 8-17 XMM6-XMM15,
 * bit 18 the MXCSR control bits, bit 19 the x87 control word. Fibers that
 * run it with different seeds would see each other's values if a switch
 * lost them. The caller's registers and control state are restored. */
        .intel_syntax noprefix
        .text
        .globl thread_abi_probe
#if defined(__ELF__)
        .type thread_abi_probe, @function
#endif
thread_abi_probe:
        push rbp
        push rbx
        push r12
        push r13
        push r14
        push r15
        /* Frame: [rsp] shadow space, +32 yield, +40 seed, +48 caller MXCSR,
         * +52 caller x87, +56 probe MXCSR, +60 probe x87, +64 MXCSR after,
         * +68 x87 after, +72 one XMM register. */
        sub rsp, 88
        mov [rsp+32], rdi
        mov [rsp+40], rsi
        stmxcsr [rsp+48]
        fnstcw [rsp+52]
        mov [rsp+56], edx
        mov [rsp+60], cx
        ldmxcsr [rsp+56]
        fldcw [rsp+60]

        mov rax, rsi
        .macro load_gpr reg, k
        lea \reg, [rax+\k]
        .endm
        .macro load_xmm reg, k
        lea rcx, [rax+16+\k]
        movq \reg, rcx
        lea rcx, [rax+32+\k]
        movq xmm0, rcx
        punpcklqdq \reg, xmm0
        .endm
        load_gpr rbx, 1
        load_gpr rbp, 2
        load_gpr rdi, 3
        load_gpr rsi, 4
        load_gpr r12, 5
        load_gpr r13, 6
        load_gpr r14, 7
        load_gpr r15, 8
        load_xmm xmm6, 0
        load_xmm xmm7, 1
        load_xmm xmm8, 2
        load_xmm xmm9, 3
        load_xmm xmm10, 4
        load_xmm xmm11, 5
        load_xmm xmm12, 6
        load_xmm xmm13, 7
        load_xmm xmm14, 8
        load_xmm xmm15, 9

        mov rax, [rsp+32]
        call rax

        xor r10d, r10d
        mov rax, [rsp+40]
        .macro check_gpr reg, k, bit
        lea rcx, [rax+\k]
        cmp \reg, rcx
        je 1f
        or r10d, 1 << \bit
1:
        .endm
        .macro check_xmm reg, k, bit
        movdqu [rsp+72], \reg
        lea rcx, [rax+16+\k]
        cmp rcx, [rsp+72]
        jne 2f
        lea rcx, [rax+32+\k]
        cmp rcx, [rsp+80]
        je 1f
2:
        or r10d, 1 << \bit
1:
        .endm
        check_gpr rbx, 1, 0
        check_gpr rbp, 2, 1
        check_gpr rdi, 3, 2
        check_gpr rsi, 4, 3
        check_gpr r12, 5, 4
        check_gpr r13, 6, 5
        check_gpr r14, 7, 6
        check_gpr r15, 8, 7
        check_xmm xmm6, 0, 8
        check_xmm xmm7, 1, 9
        check_xmm xmm8, 2, 10
        check_xmm xmm9, 3, 11
        check_xmm xmm10, 4, 12
        check_xmm xmm11, 5, 13
        check_xmm xmm12, 6, 14
        check_xmm xmm13, 7, 15
        check_xmm xmm14, 8, 16
        check_xmm xmm15, 9, 17

        /* Only the control bits: exception flags are sticky and may be
         * raised by any code that ran in between. */
        stmxcsr [rsp+64]
        mov ecx, [rsp+64]
        and ecx, 0xFFC0
        mov edx, [rsp+56]
        and edx, 0xFFC0
        cmp ecx, edx
        je 1f
        or r10d, 1 << 18
1:
        fnstcw [rsp+68]
        movzx ecx, word ptr [rsp+68]
        movzx edx, word ptr [rsp+60]
        cmp ecx, edx
        je 1f
        or r10d, 1 << 19
1:
        ldmxcsr [rsp+48]
        fldcw [rsp+52]
        mov eax, r10d
        add rsp, 88
        pop r15
        pop r14
        pop r13
        pop r12
        pop rbx
        pop rbp
        ret
#if defined(__ELF__)
        .size thread_abi_probe, .-thread_abi_probe

        .section .note.GNU-stack,"",@progbits
#endif
