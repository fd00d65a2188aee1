var inputs = ["", "abc", "The quick brown fox jumps over the lazy dog", "p\u00e4ssw\u00f6rd \u20ac"];
for (var i = 0; i < inputs.length; i++) {
  print(hex_sha512(inputs[i]));
  print(b64_sha512(inputs[i]));
}
print(hex_hmac_sha512("key", "The quick brown fox jumps over the lazy dog"));
print(sha512_vm_test());
