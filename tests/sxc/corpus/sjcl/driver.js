var s = sjcl, ba = s.bitArray, hex = s.codec.hex, utf8 = s.codec.utf8String, b64 = s.codec.base64;
var inputs = ["", "abc", "The quick brown fox jumps over the lazy dog", "p\u00e4ssw\u00f6rd \u20ac"];
for (var i = 0; i < inputs.length; i++) {
  print(hex.fromBits(s.hash.sha256.hash(inputs[i])) + " " + hex.fromBits(s.hash.sha1.hash(inputs[i])));
  print(b64.fromBits(utf8.toBits(inputs[i])) + " " + b64.fromBits(utf8.toBits(inputs[i]), true) + " " + utf8.fromBits(utf8.toBits(inputs[i])).length);
}
var mac = new s.misc.hmac(utf8.toBits("key"), s.hash.sha256);
print(hex.fromBits(mac.encrypt(utf8.toBits("The quick brown fox jumps over the lazy dog"))));
print(hex.fromBits(s.misc.pbkdf2("password", utf8.toBits("salt"), 2, 256)));
var key = [0x00010203, 0x04050607, 0x08090a0b, 0x0c0d0e0f];
var aes = new s.cipher.aes(key);
var block = [0x00112233, 0x44556677, 0x8899aabb, 0xccddeeff];
var enc = aes.encrypt(block);
print(hex.fromBits(enc) + " " + hex.fromBits(aes.decrypt(enc)));
var iv = [0x10111213, 0x14151617, 0x18191a1b];
var ct = s.mode.ccm.encrypt(aes, utf8.toBits("login=alice; token=8f3a"), iv, utf8.toBits("hdr"), 64);
print(hex.fromBits(ct) + " " + ba.bitLength(ct));
print(utf8.fromBits(s.mode.ccm.decrypt(aes, ct, iv, utf8.toBits("hdr"), 64)));
print(ba.equal(ba.bitSlice(ct, 0, 40), ba.clamp(ct, 40)) + " " + ba.bitLength(ba.concat([1, 2], ba.partial(4, 5))));
try { s.mode.ccm.decrypt(aes, ba.concat(ct, [1]), iv, [], 64); } catch (e) { print(e.toString()); }
try { new s.cipher.aes([1, 2, 3]); } catch (e) { print(e.toString()); }
