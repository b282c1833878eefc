// The screenshot reader against PNGs whose pixels are known (written here with zlib, every
// filter type Chromium may use).
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const zlib = require('zlib');
const { decodePng } = require('./png');

function crc32(buf) {
  let c, crc = 0xffffffff;
  for (let n = 0; n < buf.length; n++) {
    c = (crc ^ buf[n]) & 0xff;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crc = (crc >>> 8) ^ c;
  }
  return (crc ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const len = Buffer.alloc(4); len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4); crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}
// Encodes pixels with the given filter on every row (the reader must undo each).
function encode(w, h, channels, pixel, filter) {
  const stride = w * channels;
  const rows = [];
  const px = (x, y, i) => (x < 0 || y < 0 ? 0 : pixel(x, y)[i]);
  const paeth = (a, b, c) => {
    const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
  };
  for (let y = 0; y < h; y++) {
    const row = Buffer.alloc(stride + 1);
    row[0] = filter;
    for (let x = 0; x < w; x++) {
      for (let i = 0; i < channels; i++) {
        const v = pixel(x, y)[i], a = px(x - 1, y, i), b = px(x, y - 1, i), c = px(x - 1, y - 1, i);
        const pred = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
        row[1 + x * channels + i] = (v - pred) & 0xff;
      }
    }
    rows.push(row);
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0); ihdr.writeUInt32BE(h, 4);
  ihdr[8] = 8; ihdr[9] = channels === 4 ? 6 : 2;
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', ihdr),
                        chunk('IDAT', zlib.deflateSync(Buffer.concat(rows))), chunk('IEND', Buffer.alloc(0))]);
}

test('reads every filter type in RGB and RGBA', () => {
  const pixel = (x, y) => [(x * 37 + y * 11) & 0xff, (x * 5 + 200) & 0xff, (y * 71 + x * x) & 0xff, 255 - x];
  for (const channels of [3, 4]) {
    for (let filter = 0; filter <= 4; filter++) {
      const img = decodePng(encode(7, 5, channels, pixel, filter));
      assert.equal(img.width, 7);
      assert.equal(img.height, 5);
      for (let y = 0; y < 5; y++) {
        for (let x = 0; x < 7; x++) assert.deepEqual(img.at(x, y), pixel(x, y).slice(0, 3), `filter ${filter} at ${x},${y}`);
      }
    }
  }
});

test('refuses what it can not read', () => {
  assert.throws(() => decodePng(Buffer.from('not a png at all')), /not a PNG/);
});
