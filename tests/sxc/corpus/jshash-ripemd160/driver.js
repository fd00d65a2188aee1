var inputs = ["", "a", "abc", "message digest", "The quick brown fox jumps over the lazy dog", "p\u00e4ssw\u00f6rd \u20ac"];
for (var i = 0; i < inputs.length; i++) {
  print(hex_rmd160(inputs[i]) + " " + b64_rmd160(inputs[i]));
}
print(hex_hmac_rmd160("key", "The quick brown fox jumps over the lazy dog"));
print(b64_hmac_rmd160("a secret key longer than the sixty-four byte block of the hash function", "data"));
print(rmd160_vm_test());
