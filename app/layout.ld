/* Added to ld's default layout for applications. Constructors in the order
 * start runs them: ascending priority, then link order. Unwind tables in one
 * section with a terminator; it keeps the name .eh_frame during the link so
 * that ld drops the records of discarded code, and is renamed afterwards. */
SECTIONS
{
  .tavix_init_array : {
    __tavix_init_start = .;
    KEEP (*(SORT_BY_INIT_PRIORITY(.init_array.*) SORT_BY_INIT_PRIORITY(.ctors.*)))
    KEEP (*(.init_array .ctors))
    __tavix_init_end = .;
  }
}
INSERT BEFORE .init_array;

SECTIONS
{
  .eh_frame : {
    __tavix_eh_frame = .;
    KEEP (*(.eh_frame)) *(.eh_frame.*)
    LONG (0);
  }
}
INSERT AFTER .rodata;
