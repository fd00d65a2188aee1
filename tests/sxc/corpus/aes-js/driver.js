var A = aesjs, U = aesjs.util;
var key = U.convertStringToBytes("000102030405060708090a0b0c0d0e0f", "hex");
var block = U.convertStringToBytes("00112233445566778899aabbccddeeff", "hex");
print(U.convertBytesToString(new A.AES(key).encrypt(block), "hex"));
print(U.convertBytesToString(new A.AES(key).decrypt(new A.AES(key).encrypt(block)), "hex"));
var k256 = U.convertStringToBytes("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "hex");
print(U.convertBytesToString(new A.AES(k256).encrypt(block), "hex"));
var text = U.convertStringToBytes("Login token 8f3a2b1c, p\u00e4ss!!!");
while (text.length % 16) { text.push(32); }
var iv = U.convertStringToBytes("0f0e0d0c0b0a09080706050403020100", "hex");
var names = ["ecb", "cbc", "cfb", "ofb", "ctr"];
for (var i = 0; i < names.length; i++) {
  var n = names[i], enc, dec;
  if (n === "ecb") { enc = new A.ModeOfOperation.ecb(key); dec = new A.ModeOfOperation.ecb(key); }
  else if (n === "ctr") { enc = new A.ModeOfOperation.ctr(key, new A.Counter(5)); dec = new A.ModeOfOperation.ctr(key, new A.Counter(5)); }
  else if (n === "cfb") { enc = new A.ModeOfOperation.cfb(key, iv, 8); dec = new A.ModeOfOperation.cfb(key, iv, 8); }
  else { enc = new A.ModeOfOperation[n](key, iv); dec = new A.ModeOfOperation[n](key, iv); }
  var out = [], back = [];
  for (var b = 0; b < text.length; b += 16) {
    var c = enc.encrypt(text.slice(b, b + 16));
    out.push(U.convertBytesToString(c, "hex"));
    back.push(U.convertBytesToString(dec.decrypt(c)));
  }
  print(n + " " + out.join(""));
  print(back.join(""));
}
var counter = new A.Counter(255);
counter.increment();
print(counter._counter.join(","));
try { new A.AES([1, 2, 3]); } catch (e) { print("error: " + e.message); }
