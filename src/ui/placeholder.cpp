// window sources pending
