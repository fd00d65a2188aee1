var C = CryptoJS;
var key = C.enc.Hex.parse("000102030405060708090a0b0c0d0e0f");
var iv = C.enc.Hex.parse("0f0e0d0c0b0a09080706050403020100");
var modes = [["CBC", C.mode.CBC], ["ECB", C.mode.ECB]];
for (var i = 0; i < modes.length; i++) {
  var enc = C.AES.encrypt("The session token is 8f3a; keep it secret.", key, { iv: iv, mode: modes[i][1], padding: C.pad.Pkcs7 });
  print(modes[i][0] + " " + enc.ciphertext.toString() + " " + enc.toString());
  var dec = C.AES.decrypt(enc, key, { iv: iv, mode: modes[i][1] });
  print(dec.toString(C.enc.Utf8));
}
// FIPS-197 appendix vectors for the three key sizes
var keys = ["000102030405060708090a0b0c0d0e0f", "000102030405060708090a0b0c0d0e0f1011121314151617",
            "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"];
for (var k = 0; k < keys.length; k++) {
  var e = C.AES.encrypt(C.enc.Hex.parse("00112233445566778899aabbccddeeff"), C.enc.Hex.parse(keys[k]), { mode: C.mode.ECB, padding: C.pad.NoPadding });
  print(e.ciphertext.toString());
}
var params = C.lib.CipherParams.create({ ciphertext: C.enc.Base64.parse("q7gMaPy1yk5vGaNy1bUx0w==") });
print(C.AES.decrypt(params, key, { iv: iv }).sigBytes);
