#!/bin/sh
# Prints the binfmt_misc registration that hands 32-bit x86 ELF programs to
# QEMU's user-mode emulator (F: the emulator is opened now, so it also serves
# programs in other mount namespaces).
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
printf ':qemu-i386:M::%s:%s:%s:F\n' "$magic" "$mask" /usr/bin/qemu-i386-static
