#!/bin/sh
# Compiler launcher of the layer check (KeepLayer.cmake): runs the compile
# it is given, then keeps what the compiler wrote to its depfile (-MF) as
# <object>.layer.d, after a first line naming the folder the compile ran in.
"$@" || exit
object=
depfile=
next=
for arg in "$@"; do
    case $next in
        o) object=$arg ;;
        MF) depfile=$arg ;;
    esac
    next=
    case $arg in
        -o) next=o ;;
        -MF) next=MF ;;
    esac
done
[ -n "$object" ] || exit 0
if [ -n "$depfile" ]; then
    { pwd && cat "$depfile"; } > "$object.layer.d.tmp" && mv -f "$object.layer.d.tmp" "$object.layer.d"
else
    # No record: the check says so rather than read an old one.
    rm -f "$object.layer.d"
fi
