#!/usr/bin/perl
# Points entry 10 (the load configuration) of a 64-bit PE image's data
# directory at the table the program defines as _load_config_used, with the
# size the table gives in its first field. Microsoft's linker does this by
# itself; GNU ld 2.40 leaves the entry 0, so Windows would never read the
# table. Run by CMake after each link of Installer.exe (LoadConfig.cpp).
#
#   set-load-config.pl NM IMAGE
#
# NM is the cross nm, used to find the symbol's address. The image is
# rewritten through a temporary file and a rename. An entry already set to
# the table is left as it is; one set to anything else is an error (the
# linker has learned to fill it, or the table is not ours). Fails with a
# message, leaving the image as it was, on anything unexpected.
use strict;
use warnings;

my ($nm, $image) = @ARGV;
die "usage: set-load-config.pl NM IMAGE\n" unless defined $image && @ARGV == 2;
sub fail { die "set-load-config: $image: $_[0]\n" }

# The symbol's virtual address; a list form of open runs nm without a shell.
open(my $symbols, '-|', $nm, $image) or fail("cannot run $nm: $!");
my $address;
while (<$symbols>) {
  $address = hex($1) if /^([0-9a-fA-F]+) [A-Za-z] _load_config_used$/;
}
close($symbols) or fail("$nm failed");
defined $address or fail("no symbol _load_config_used (a stripped image?)");

open(my $in, '<:raw', $image) or fail("cannot read: $!");
my $bytes = do { local $/; <$in> };
close($in);
sub u16 { unpack('v', substr($bytes, $_[0], 2)) }
sub u32 { unpack('V', substr($bytes, $_[0], 4)) }
sub u64 { unpack('Q<', substr($bytes, $_[0], 8)) }

length($bytes) >= 0x40 && substr($bytes, 0, 2) eq 'MZ' or fail('not a PE image');
my $pe = u32(0x3C);
$pe + 24 <= length($bytes) && substr($bytes, $pe, 4) eq "PE\0\0" or fail('not a PE image');
my $sections = u16($pe + 6);
my $optional_size = u16($pe + 20);
my $optional = $pe + 24;
u16($optional) == 0x20B or fail('not a 64-bit (PE32+) image');
my $image_base = u64($optional + 24);
my $checksum_at = $optional + 64;
my $directories = u32($optional + 108);
$directories > 10 or fail("only $directories data directory entries");
my $entry = $optional + 112 + 10 * 8;

my $rva = $address - $image_base;
# The file offset of the table, through the section that holds it.
my $offset;
my $table_at = $optional + $optional_size;
for my $i (0 .. $sections - 1) {
  my $header = $table_at + 40 * $i;
  my ($virtual_size, $virtual_address, $raw_size, $raw_at) =
    unpack('V4', substr($bytes, $header + 8, 16));
  if ($rva >= $virtual_address && $rva + 4 <= $virtual_address + $raw_size) {
    $offset = $raw_at + ($rva - $virtual_address);
    last;
  }
}
defined $offset or fail(sprintf('_load_config_used (RVA 0x%x) lies in no section', $rva));
my $size = u32($offset);
# DependentLoadFlags ends at 0x50: a smaller table would not hold it.
$size >= 0x50 && $offset + $size <= length($bytes) or
  fail("_load_config_used gives the size $size, too small for its fields");

my ($old_rva, $old_size) = unpack('V2', substr($bytes, $entry, 8));
exit 0 if $old_rva == $rva && $old_size == $size;
$old_rva == 0 && $old_size == 0 or
  fail(sprintf('the load configuration entry is already set (0x%x, %d)', $old_rva, $old_size));
substr($bytes, $entry, 8) = pack('V2', $rva, $size);

# A checksum, where the linker wrote one, is made again (the loader checks it
# for drivers only, but a wrong one is still wrong): the 16-bit folded sum of
# the image with the checksum field as 0, plus the length.
if (u32($checksum_at) != 0) {
  substr($bytes, $checksum_at, 4) = pack('V', 0);
  my $padded = $bytes . ("\0" x ((2 - length($bytes) % 2) % 2));
  my $sum = 0;
  for my $word (unpack('v*', $padded)) {
    $sum += $word;
    $sum = ($sum & 0xFFFF) + ($sum >> 16);
  }
  substr($bytes, $checksum_at, 4) = pack('V', ($sum & 0xFFFF) + length($bytes));
}

my $temporary = "$image.load-config.tmp";
open(my $out, '>:raw', $temporary) or fail("cannot write $temporary: $!");
print $out $bytes or fail("cannot write $temporary: $!");
close($out) or fail("cannot write $temporary: $!");
chmod((stat($image))[2] & 07777, $temporary);
rename($temporary, $image) or fail("cannot put the new image in place: $!");
