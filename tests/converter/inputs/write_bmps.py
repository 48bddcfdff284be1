"""Writes one small picture as BMP files with each of the three headers (40, 108 and 124 bytes) that tools write,
at 8, 24 and 32 bits a pixel: v3_8.bmp, v4_24.bmp, v5_32.bmp and so on."""
import struct


def bmp(path, header_size, bpp, compression=0, width=4, height=2):
    palette = b''
    if bpp == 8:
        palette = b''.join(struct.pack('<BBBB', i*16, 255-i*16, i, 0) for i in range(16))
        colors = 16
    else:
        colors = 0
    rowbytes = ((width * bpp + 31) // 32) * 4
    pixels = bytearray()
    for y in range(height):
        row = bytearray()
        for x in range(width):
            if bpp == 8: row += bytes([(x + y) % 16])
            elif bpp == 24: row += bytes([x*40, y*80, 200])
            elif bpp == 32: row += bytes([x*40, y*80, 200, 255])
        row += bytes(rowbytes - len(row))
        pixels += row
    masks = b''
    info = struct.pack('<IiiHHIIiiII', header_size, width, height, 1, bpp, compression, len(pixels), 2835, 2835, colors, 0)
    if header_size >= 108:
        info += struct.pack('<IIII', 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
        info += struct.pack('<I', 0x73524742)  # sRGB
        info += bytes(36) + bytes(12)
    if header_size == 124:
        info += struct.pack('<IIII', 4, 0, 0, 0)
    assert len(info) == header_size, len(info)
    offset = 14 + len(info) + len(palette)
    data = b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset) + info + palette + pixels
    open(path, 'wb').write(data)


for name, size in (('v3', 40), ('v4', 108), ('v5', 124)):
    for bpp, comp in ((8, 0), (24, 0), (32, 3 if size > 40 else 0)):
        bmp(f'{name}_{bpp}.bmp', size, bpp, comp)
