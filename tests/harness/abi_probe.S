/* abi_probe_call(function, arguments[8], broken): calls `function` in the
 * Microsoft x64 convention with every callee-saved register holding a known
 * value, and reports which of them the callee failed to preserve. */
        .intel_syntax noprefix
        .text
        .globl abi_probe_call
        .type abi_probe_call, @function
abi_probe_call:
        push rbp
        mov rbp, rsp
        push rbx
        push r12
        push r13
        push r14
        push r15
        push rdi                /* [rsp+80] after the frame below: function */
        push rsi                /* [rsp+72]: arguments */
        push rdx                /* [rsp+64]: broken */
        sub rsp, 64             /* shadow space and four stack arguments */

        mov rax, rsi
        mov r10, [rax+32]
        mov [rsp+32], r10
        mov r10, [rax+40]
        mov [rsp+40], r10
        mov r10, [rax+48]
        mov [rsp+48], r10
        mov r10, [rax+56]
        mov [rsp+56], r10
        mov rcx, [rax]
        mov rdx, [rax+8]
        mov r8, [rax+16]
        mov r9, [rax+24]

        movabs rbx, 0x1111111111111111
        movabs rbp, 0x2222222222222222
        movabs rdi, 0x3333333333333333
        movabs rsi, 0x4444444444444444
        movabs r12, 0x5555555555555555
        movabs r13, 0x6666666666666666
        movabs r14, 0x7777777777777777
        movabs r15, 0x1212121212121212
        movdqu xmm6, [rip+xmm_sentinels+0]
        movdqu xmm7, [rip+xmm_sentinels+16]
        movdqu xmm8, [rip+xmm_sentinels+32]
        movdqu xmm9, [rip+xmm_sentinels+48]
        movdqu xmm10, [rip+xmm_sentinels+64]
        movdqu xmm11, [rip+xmm_sentinels+80]
        movdqu xmm12, [rip+xmm_sentinels+96]
        movdqu xmm13, [rip+xmm_sentinels+112]
        movdqu xmm14, [rip+xmm_sentinels+128]
        movdqu xmm15, [rip+xmm_sentinels+144]

        mov r10, [rsp+80]
        call r10

        xor r10d, r10d
        .macro check_gpr reg, value, bit
        movabs r11, \value
        cmp \reg, r11
        je 1f
        or r10d, 1 << \bit
1:
        .endm
        check_gpr rbx, 0x1111111111111111, 0
        check_gpr rbp, 0x2222222222222222, 1
        check_gpr rdi, 0x3333333333333333, 2
        check_gpr rsi, 0x4444444444444444, 3
        check_gpr r12, 0x5555555555555555, 4
        check_gpr r13, 0x6666666666666666, 5
        check_gpr r14, 0x7777777777777777, 6
        check_gpr r15, 0x1212121212121212, 7

        .macro check_xmm reg, offset, bit
        movdqu xmm0, [rip+xmm_sentinels+\offset]
        pcmpeqb xmm0, \reg
        pmovmskb r11d, xmm0
        cmp r11d, 0xffff
        je 1f
        or r10d, 1 << \bit
1:
        .endm
        check_xmm xmm6, 0, 8
        check_xmm xmm7, 16, 9
        check_xmm xmm8, 32, 10
        check_xmm xmm9, 48, 11
        check_xmm xmm10, 64, 12
        check_xmm xmm11, 80, 13
        check_xmm xmm12, 96, 14
        check_xmm xmm13, 112, 15
        check_xmm xmm14, 128, 16
        check_xmm xmm15, 144, 17

        mov rdx, [rsp+64]
        mov [rdx], r10d
        add rsp, 64
        pop rdx
        pop rsi
        pop rdi
        pop r15
        pop r14
        pop r13
        pop r12
        pop rbx
        pop rbp
        ret
        .size abi_probe_call, .-abi_probe_call

        .section .rodata
        .balign 16
xmm_sentinels:
        .quad 0x0606060606060606, 0x6060606060606060
        .quad 0x0707070707070707, 0x7070707070707070
        .quad 0x0808080808080808, 0x8080808080808080
        .quad 0x0909090909090909, 0x9090909090909090
        .quad 0x0a0a0a0a0a0a0a0a, 0xa0a0a0a0a0a0a0a0
        .quad 0x0b0b0b0b0b0b0b0b, 0xb0b0b0b0b0b0b0b0
        .quad 0x0c0c0c0c0c0c0c0c, 0xc0c0c0c0c0c0c0c0
        .quad 0x0d0d0d0d0d0d0d0d, 0xd0d0d0d0d0d0d0d0
        .quad 0x0e0e0e0e0e0e0e0e, 0xe0e0e0e0e0e0e0e0
        .quad 0x0f0f0f0f0f0f0f0f, 0xf0f0f0f0f0f0f0f0
        .section .note.GNU-stack,"",@progbits
